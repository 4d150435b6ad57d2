#pragma once

#include "core/FolderMaps.h"
#include "platform/FileSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zelvane {

// Calls `found` with the files of `root` (whose path is `rootPath`, ending in "/") whose names match `mask`
// and, with `recurse`, then with those of each folder below it that is not hidden, a folder at a time and
// never for a folder without such files; returns how many files.
//
// The order is that of a walk depth first in listing order: a folder's files, then each subfolder in turn.
// Every real folder is entered once: one reached again through a link, a parent's included, would only
// repeat its files, or never end; the first in that order is the one entered.
//
// Reading folders is most of a scan's time, and it is the kernel's, so `helpers` more threads read folders
// ahead while the calling thread (which reads too when it would wait) hands out the files in that order.
// `found` is only ever called on the calling thread.
int scanTree(std::unique_ptr<Folder> root, const std::string& rootPath, std::string_view mask, bool recurse,
             const std::function<void(FolderMaps&& maps)>& found, unsigned helpers);

// How many helper threads a scan uses on this machine: one fewer than its processors, at most three.
unsigned scanHelpers();

} // namespace zelvane
