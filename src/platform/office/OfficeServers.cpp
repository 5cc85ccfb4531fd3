#include "platform/office/OfficeServers.h"

namespace office {

void RegisterOfficeServers(platform::ServerRegistry& registry,
                           const OfficeEnvironment& environment) {
    RegisterWorkbookServers(registry, environment);
    RegisterDocumentServers(registry, environment);
}

} // namespace office
