#pragma once

// What a user dialog tells the window that opened it: the name of a user it added or removed.

#include <functional>
#include <string>

class TObject;

using TUserEvent = std::function<void(TObject* Sender, const std::string& UserName)>;
