// The program's file chooser for the records: zenity on a thread of its own.
#include "records/file_dialog_services.h"

bool openFileDialog(const platform::FileDialogRequest& request)
{
    return platform::startFileDialog(request, fileDialogFinished);
}
