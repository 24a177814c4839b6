/*
 * Loads the private key from privatekey.pem and writes its public half in PEM to pubkey.pem, then
 * to `out`.
 */
#include "pubkeyexport.h"

#include "certfiles.h"

#include <openssl/pem.h>

namespace {
// The key is stored without a pass phrase: never ask for one.
int noPassphrase(char*, int, int, void*)
{
    // A zero length makes reading an encrypted key fail instead of prompting.
    return 0;
}

KeyPtr readPrivateKey(const std::string& path)
{
    const FilePtr file = openForReading(path);
    return KeyPtr(file ? PEM_read_PrivateKey(file.get(), nullptr, &noPassphrase, nullptr) : nullptr);
}
} // namespace

int exportPublicKey(const std::string& folder, FILE* out)
{
    const std::string keyPath = folder + "/privatekey.pem";
    // Null both when the file can't be opened and when its content isn't a readable key.
    const KeyPtr key = readPrivateKey(keyPath);
    if (!key) {
        std::fprintf(out, "%s can't be opened. Plese run Certificate Genrataion demo first\n", keyPath.c_str());
        return 1;
    }
    const PemWriter writePublicKey = [&key](FILE* file) { return PEM_write_PUBKEY(file, key.get()); };
    // `out` gets the key only after pubkey.pem was written.
    const bool done = writePemFile(folder + "/pubkey.pem", writePublicKey) && writePublicKey(out);
    return done ? 0 : 1;
}
