#include "login/UserTable.h"

#include "platform/Errors.h"
#include "store/HexText.h"
#include "store/Schema.h"
#include "toolkit/StdCtrls.h"

namespace login {

bool FillUserBox(TComboBox& box, const store::Backend& backend, BridgeQueryReply& document) {
    bool emptied = false;
    return backend.ForEachRow(store::kUserTable, store::SelectUsersSql(backend.Dialect()), {"User"},
                              {}, &document, [&](const store::QueryRow& row) {
                                  if (!emptied) {
                                      box.Items()->Clear();
                                      box.SetText("");
                                      emptied = true;
                                  }
                                  const std::string stored = row.Value(0);
                                  try {
                                      box.Items()->Add(HexStrToStr(stored));
                                  } catch (const EConvertError&) {
                                      // Seen to differ: the bridge's bad name is an error box.
                                      if (backend.IsBridge()) {
                                          throw;
                                      }
                                      // The local file forgets a user nobody could pick.
                                      (void)backend.Exec(store::kUserTable,
                                                         store::DeleteStoredUserSql(stored));
                                  }
                              });
}

} // namespace login
