#pragma once

#include <cstdio>
#include <string>

// --list-plus: one line per EMF+ record of a page, then a summary line. Returns the exit status.
int listPlusRecords(const std::string& path, std::FILE* out);
