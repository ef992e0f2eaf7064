// driver/OutputPlace.h: where an input's output goes when the outputs have a folder of their
// own (-d DIR), and the making of the folders on its way.
#pragma once
#include <string>

#include "io/FileName.h"

// The output path of strInput under strDir: strDir, then the folders of strInput as given
// (relative, "./" steps dropped), then strOutName's last component. An absolute input, or one
// with a ".." step, keeps only its last component: nothing is written outside strDir.
// "src/a.edp", "a.txt", "out" gives "out/src/a.txt"; "/tmp/a.edp" or "../a.edp" gives "out/a.txt".
CFileName PlaceOutputUnder(const CFileName& strInput, const CFileName& strOutName, const CFileName& strDir);

// Makes every folder on the way to strPath that does not exist yet (mode 0777 less the umask).
// False, with the system's reason, when one cannot be made.
bool MakeFoldersFor(const CFileName& strPath, std::string& strReason);
