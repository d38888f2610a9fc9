#pragma once

#include <QString>

// Where the program keeps its catalogue, settings and pictures: the folder given with --data-dir,
// else the one in VELQUIST_DATA_DIR, else the folder of the program file, or, when that folder is
// not writable (an installed copy), the user's data folder.
namespace ProgramFolder {

QString resolve(const QString& dataDirOption, const QString& executableFolder);
// Whether the program file in executableFolder belongs to an installed copy (the install leaves a
// marker in share/velquist beside bin/).
bool installed(const QString& executableFolder);

// The folder of the starter catalogue a first start copies (its Velquist.dat and ScreenShots/):
// starter/ beside the program file in the build folder, share/velquist/starter/ of an installed
// copy. Empty when there is none.
QString starter(const QString& executableFolder);

} // namespace ProgramFolder
