#include "platform/office/OfficeServers.h"

namespace office {

void Disconnected() {
    throw platform::EOleError("The object invoked has disconnected from its clients");
}

void RegisterOfficeServers(platform::ServerRegistry& registry,
                           const OfficeEnvironment& environment) {
    RegisterWorkbookServers(registry, environment);
    RegisterDocumentServers(registry, environment);
}

} // namespace office
