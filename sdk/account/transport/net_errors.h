#pragma once
// How the stage chain reads a network failure: from the WinHTTP code kept in it.
#include "sdk/common/errors/failure.h"

namespace tavorn {

// A name that did not resolve, or a time-out: worth trying the backup host.
bool shouldSwitchHost(const Failure& error);
// A failed connection, read or write, or a time-out: worth another attempt.
bool isRetryableError(const Failure& error);
// The server's certificate did not pass verification.
bool IsCertificateFailure(const Failure& error);

// The WinHTTP (or socket) code of the first failure in the chain that has one; 0 if none.
int NetworkCode(const Failure& error);

}  // namespace tavorn
