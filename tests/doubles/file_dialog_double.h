// The recording file chooser of the tests.
#pragma once

#include <vector>

#include "records/file_dialog_services.h"

extern std::vector<platform::FileDialogRequest> fileDialogRequests;
// What openFileDialog answers.
extern bool fileDialogOpens;
