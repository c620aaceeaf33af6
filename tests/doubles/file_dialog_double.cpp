// The file chooser as tests see it: every request is recorded; the test then plays the user's
// choice through fileDialogClosed.
#include "tests/doubles/file_dialog_double.h"

std::vector<platform::FileDialogRequest> fileDialogRequests;
bool fileDialogOpens = true;

bool openFileDialog(const platform::FileDialogRequest& request)
{
    fileDialogRequests.push_back(request);
    return fileDialogOpens;
}
