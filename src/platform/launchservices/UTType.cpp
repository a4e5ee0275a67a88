/*
 * Implements the three platform functions over the service in TypeIdentifiers. Each converts its
 * CFString arguments to UTF-8, asks the service, and turns an answer into a new CFString or null.
 * The testing hooks read and set the counters and the out-of-order flag that these functions
 * share.
 */
#include "platform/launchservices/UTType.h"

#include <optional>
#include <string>

#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/launchservices/LaunchServicesTesting.h"
#include "platform/launchservices/TypeIdentifiers.h"

namespace launchservices {
namespace {

CallCounts gCalls;
bool gOutOfOrder = false;

CFStringRef CreateString(const std::optional<std::string>& text) {
    // No answer becomes null; an answer becomes a newly created string that the caller owns.
    return text ? CFStringCreateWithUTF8(*text) : nullptr;
}

}  // namespace

CallCounts LaunchServicesCallCounts() { return gCalls; }
void ResetLaunchServicesCallCounts() { gCalls = {}; }
void SetLaunchServicesOutOfOrder(bool outOfOrder) { gOutOfOrder = outOfOrder; }

}  // namespace launchservices

using namespace launchservices;

Boolean UTTypeConformsTo(CFStringRef inUTI, CFStringRef inConformsToUTI) {
    // Counting comes before every check, so calls with null arguments, or made while out of order,
    // are counted too.
    ++gCalls.conformsTo;
    if (gOutOfOrder || !inUTI || !inConformsToUTI) return false;
    return TypeConformsTo(CFStringToUTF8(inUTI), CFStringToUTF8(inConformsToUTI));
}

CFStringRef UTTypeCopyPreferredTagWithClass(CFStringRef inUTI, CFStringRef inTagClass) {
    ++gCalls.copyPreferredTag;
    if (gOutOfOrder || !inUTI || !inTagClass) return nullptr;
    return CreateString(PreferredTag(CFStringToUTF8(inUTI), CFStringToUTF8(inTagClass)));
}

CFStringRef UTTypeCreatePreferredIdentifierForTag(CFStringRef inTagClass, CFStringRef inTag,
                                                  CFStringRef inConformingToUTI) {
    ++gCalls.createPreferredIdentifier;
    if (gOutOfOrder || !inTagClass || !inTag) return nullptr;
    // A null constraint stays nullopt, which the service reads as no constraint and then writes
    // public.data into the dynamic identifier.
    std::optional<std::string> constraint;
    if (inConformingToUTI) constraint = CFStringToUTF8(inConformingToUTI);
    return CreateString(
        PreferredIdentifierForTag(CFStringToUTF8(inTagClass), CFStringToUTF8(inTag), constraint));
}
