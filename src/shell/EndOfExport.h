#pragma once
// The end of an export of a store the user named, in the window: one box that says what was
// written where, with the note of project folders left from an earlier export when there are
// any. From it the user may
// - open the folder in the file manager ("Open Folder"), which ends the run;
// - open the folder's index in the browser ("Open Index"), written first with its progress
//   unless this box wrote it already and it is still there as written;
// - import the folder into CopyQ under the tabs "Pastello/..." ("Import into CopyQ", offered
//   when copyq is installed), with its progress, and then one box with the outcome.
// After the index or the import the box comes back. Close, the default, ends it. Where the
// back end shows no finished work (the terminal), nothing shows and Close is the answer.

#include "platform/framework/FolderItem.h"
#include "shell/WatchedExport.h"

void ShowEndOfExport(const ExportOutcome& outcome, const framework::FolderItem& destination);
