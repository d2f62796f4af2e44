#pragma once

/// Files the mesh readers of the user mesh cracks and voids by file
/// extension: ANSYS decks ("cdb"), ABAQUS decks ("inp"), NASTRAN bulk data
/// ("bdf", "nas", "dat") and STL surfaces ("stl", text or binary). A file
/// that does not open throws ZCore::BadFilename, a reader that fails
/// ZCore::FileReadError, both naming the file; the readers' own errors
/// (naming the file and line) pass through. Called once at start-up.
void InstallUserMeshReaders();
