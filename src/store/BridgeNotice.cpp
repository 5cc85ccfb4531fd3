#include "store/BridgeNotice.h"

#include "toolkit/Prompter.h"

#include <string>

namespace store {

void ShowNetworkError(const TWinControl* owner) {
    MessageBox(owner, std::string(kNetworkErrorText), std::string(kNetworkErrorCaption),
               MB_OK | MB_ICONEXCLAMATION);
}

} // namespace store
