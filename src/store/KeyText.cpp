/*
 * Reads the key text as a number and formats it with "-#".
 */
#include "store/KeyText.h"

#include "platform/framework/Text.h"

std::string KeyText(std::string_view storedKey) {
    return framework::Format(framework::Val(storedKey), "-#");
}
