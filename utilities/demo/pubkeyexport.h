#pragma once

#include <cstdio>
#include <string>

// Reads "privatekey.pem" of `folder` and writes its public key in PEM to
// "pubkey.pem" there and to `out`. Returns the exit status: 0 when the public
// key was written, 1 when there was no readable key or the file failed.
int exportPublicKey(const std::string& folder, FILE* out);
