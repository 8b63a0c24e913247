#pragma once

#include <string>

namespace tessix {

class Reporter;

// Opens a program, document, folder or link the way the desktop would; a symbolic link is followed first
// and a missing target shows "Could not find target file: " + target. A program gets the parameters and
// starts in `folder`.
void shellOpen(const std::string& file, const std::string& parameters, const std::string& folder,
               Reporter& reporter);

// Shows a file selected in its folder (through the file manager) or opens a folder; nothing for a path that
// names neither. A file "ExplorerExPath.ini" in the settings folder that names an existing program makes
// that program show the path instead.
void showInExplorer(const std::string& path);

} // namespace tessix
