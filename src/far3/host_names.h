// host_names: the host file name an entry is copied out under, and whether a panel item's
// own name can be a host file as it is. The one place that decides how a copied entry is
// named on the host.
#pragma once

#include <string>

#include "configuration.h"
#include "host_text.h"
#include "uaccess.h"

namespace tolvan::far3 {

// The host file name of a disk entry (no folder in it), as the configuration names copies.
// By type: TD64::HostFileStem, then the type's extension (.prg .seq .usr .rel .del; not
// doubled when the name ends in it already, in either case), and '_' in front of a device
// name; a type the DOS does not know (6-15) is named as a PRG. Always .prg:
// TD64::HostFileName's, as the FAR 1.x plugin names them. PC64: TD64::HostFileStem, then
// ".p00", ".s00", ".u00", ".r00" or ".d00" by the type (in lower case, as cbmconvert writes
// them and as the only case it reads) (WithPc64Number gives the others). A
// 1581 partition's name ends in ".cbm" whatever the naming.
std::string HostFileNameOf(const TDirectoryItem& entry,
                           THostNames naming = CurrentConfiguration().host_names);

// A PC64 host name (one HostFileNameOf gave) with the number in its extension, 0 to 99.
std::string WithPc64Number(std::string name, unsigned number);

// Whether name, a panel item's name as the host shows it, can name a host file as it is:
// not empty, no character below a space nor one of < > : " / \ | ? *, not ending in a space
// or a dot, and no device name.
bool IsHarmlessHostName(TStringView name);

}  // namespace tolvan::far3
