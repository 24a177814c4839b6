#pragma once

#include <cstdio>
#include <string>

// Makes a new RSA key pair and a self-signed certificate for it, prints both
// on `out` and stores them as "privatekey.pem" and "certificate.pem" in
// `folder`. Key generation reports its progress on `progress`.
// Returns the exit status: 0 when both files were written.
int generateCertificate(const std::string& folder, FILE* out, FILE* progress);
