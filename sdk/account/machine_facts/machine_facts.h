#pragma once
// The single facts about this computer and its user. None fails: a fact that
// cannot be read is the empty text. Nothing is remembered between calls but
// the process's user account.
#include <string>

namespace tavorn {

std::string macAddressHex();
std::string biosSerialNumber();
std::string baseboardSerialNumber();
std::string diskSerialNumber();
std::string processorId();
// "DOMAIN\account" of the process's access token.
std::string currentUserName();
std::string hostNameTrimmed();
// The host name as the system reports it, or "PC" when it cannot be read.
std::string hostNameOrPc();

}  // namespace tavorn
