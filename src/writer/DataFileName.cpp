#include "writer/DataFileName.h"

#include "platform/framework/Text.h"
#include "types/OSTypeUtilities.h"
#include "writer/FitName.h"

namespace writer {

std::string DataFileName(int flavorNumber, std::int32_t scrapType, std::string_view uti,
                         const framework::TextEncoding* encoding, std::string_view extension,
                         std::size_t maxBytes) {
    const std::string before = framework::Format(flavorNumber, "00") + " ('" +
                               OSTypeUtilities::OSType(scrapType, true) + "', ";
    std::string after;
    if (encoding) after = ", " + encoding->InternetName();
    after += ").";
    after += extension;
    return writer::FitName(before, uti, after, maxBytes);
}

}  // namespace writer
