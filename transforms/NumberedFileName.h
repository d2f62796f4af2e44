#pragma once
#include "base/List.h"
#include "base/String.h"

namespace ZTools {

/// The next free name of a numbered file series in a directory: the
/// directory, '/', the prefix, one more than the largest number of a file
/// "<prefix><digits>.<extension>" present (1 when none; two digits at least)
/// and ".<extension>". An empty directory stands for "."; an unreadable one
/// counts as empty.
String NextNumberedFileName(const String& directory, const String& prefix, const String& extension);

/// Appends the name of every entry of the directory to the list ("." and ".."
/// first); a directory that cannot be listed adds nothing.
void ListDirectory(const String& directory, List<String>& names);

} // namespace ZTools
