#pragma once

// <windows.h> for the files of this project. Its macros DeleteFile, CopyFile, MoveFile,
// GetFileAttributes and GetDriveType would rename the platform's own functions of those
// names (to DeleteFileA and the like) in every file that sees both, and the program would not
// link: they are taken back here. The system's calls are named in their wide forms anyway.
#include <windows.h>

#undef CopyFile
#undef DeleteFile
#undef GetDriveType
#undef GetFileAttributes
#undef MoveFile
