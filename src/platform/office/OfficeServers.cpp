#include "platform/office/OfficeServers.h"

namespace office {

void RegisterOfficeServers(platform::ServerRegistry& registry,
                           const OutputFolderSource& outputFolder) {
    RegisterWorkbookServers(registry, outputFolder);
}

} // namespace office
