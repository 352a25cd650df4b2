// Adds a DER certificate to the machine's "Root" store of the current Wine prefix,
// so WinHTTP accepts the stand-in services' test certificate there.
// Usage: trust_ca.exe PATH.der
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: trust_ca PATH.der\n");
        return 2;
    }
    std::wstring path = argv[1];
    // A Linux path from the build reaches us unchanged; Wine maps "/" under Z:.
    if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
    std::ifstream in(path.c_str(), std::ios::binary);
    std::vector<unsigned char> der((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (der.empty()) {
        std::fprintf(stderr, "trust_ca: cannot read %ls\n", path.c_str());
        return 1;
    }
    if (!CertAddEncodedCertificateToSystemStoreW(L"Root", der.data(), static_cast<DWORD>(der.size()))) {
        std::fprintf(stderr, "trust_ca: adding to Root failed, error %lu\n", GetLastError());
        return 1;
    }
    std::printf("trusted %ls\n", path.c_str());
    return 0;
}
