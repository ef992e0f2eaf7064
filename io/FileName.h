// io/FileName.h: file names as the bytes the system gives; opened and printed as they are.
#pragma once
#include <string>

using CFileName = std::string;
