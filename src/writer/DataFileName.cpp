#include "writer/DataFileName.h"

#include "platform/framework/Text.h"
#include "types/OSTypeUtilities.h"

namespace writer {

std::string DataFileName(int flavorNumber, std::int32_t scrapType, std::string_view uti,
                         const framework::TextEncoding* encoding, std::string_view extension) {
    std::string name = framework::Format(flavorNumber, "00");
    name += " ('";
    name += OSTypeUtilities::OSType(scrapType, true);
    name += "', ";
    name += uti;
    if (encoding) {
        name += ", ";
        name += encoding->InternetName();
    }
    name += ").";
    name += extension;
    return name;
}

}  // namespace writer
