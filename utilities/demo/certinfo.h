#pragma once

#include <cstdio>
#include <string>

// Describes "certificate.pem" of `folder` on `out` in five lines.
// Returns the exit status.
int printCertificateInfo(const std::string& folder, FILE* out);
