#include "platform/SettingsStore.h"

namespace zelvane {

std::string invalidDataTypeMessage(const std::string& name)
{
    return "Invalid data type for '" + name + "'";
}

std::string failedToSetDataMessage(const std::string& name)
{
    return "Failed to set data for '" + name + "'";
}

} // namespace zelvane
