#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

// Ownership of the OpenSSL objects and files the certificate tools handle,
// and the one way they write a PEM file.
struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};
struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree
{
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertificatePtr = std::unique_ptr<X509, CertificateFree>;

// A PEM writer: returns non-zero on success, as OpenSSL's do.
using PemWriter = std::function<int(FILE*)>;

FilePtr openForReading(const std::string& path);

// Writes `path` with `writer`, flushed to storage, readable only by its owner
// when `secret`. Reports a failure on standard error.
bool writePemFile(const std::string& path, const PemWriter& writer, bool secret = false);
