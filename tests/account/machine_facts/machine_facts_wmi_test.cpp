#include "sdk/account/machine_facts/wmi_query.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "sdk/account/machine_facts/machine_facts.h"

namespace tavorn {
namespace {

TEST(WmiValueText, OnlyAStringGivesText) {
    struct Case {
        const char* name;
        VARTYPE vt;
        const wchar_t* text;  // for VT_BSTR
        std::string expected;
    } cases[] = {
        {"serial number", VT_BSTR, L"PF1ABC23", "PF1ABC23"},
        {"surrounding spaces and line breaks", VT_BSTR, L"  \r\n PF1 ABC\t\r\n", "PF1 ABC"},
        {"only spaces", VT_BSTR, L"        ", ""},
        {"non-ASCII", VT_BSTR, L"\x00E9\x4E2D", "\xC3\xA9\xE4\xB8\xAD"},
        {"null", VT_NULL, nullptr, ""},
        {"empty", VT_EMPTY, nullptr, ""},
        {"number", VT_I4, nullptr, ""},
    };
    for (const auto& c : cases) {
        VARIANT v;
        VariantInit(&v);
        v.vt = c.vt;
        if (c.vt == VT_BSTR) v.bstrVal = SysAllocString(c.text);
        if (c.vt == VT_I4) v.lVal = 12345;
        EXPECT_EQ(WmiValueText(v), c.expected) << c.name;
        VariantClear(&v);
    }
    VARIANT null_string;
    VariantInit(&null_string);
    null_string.vt = VT_BSTR;  // a null BSTR is the empty string
    EXPECT_EQ(WmiValueText(null_string), "");
}

// WMI cannot be used on a thread that already has another apartment: each of the
// four WMI facts is then the empty text, wherever WMI itself works.
TEST(WmiQuery, UnavailableWmiGivesEmptyFacts) {
    std::string facts[4] = {"unset", "unset", "unset", "unset"};
    std::thread worker([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        facts[0] = biosSerialNumber();
        facts[1] = baseboardSerialNumber();
        facts[2] = diskSerialNumber();
        facts[3] = processorId();
        CoUninitialize();
    });
    worker.join();
    for (const auto& fact : facts) EXPECT_EQ(fact, "");
}

// The query owns its apartment: on a fresh thread it leaves COM as it found it,
// and on a thread that already has an apartment it gives the empty text and
// leaves that apartment's count untouched.
TEST(WmiQuery, LeavesTheThreadsApartmentAsItFoundIt) {
    struct Case {
        const char* name;
        bool pre_initialise;
        DWORD model;
    } cases[] = {
        {"fresh thread", false, 0},
        {"thread already single-threaded", true, COINIT_APARTMENTTHREADED},
        {"thread already multi-threaded", true, COINIT_MULTITHREADED},
    };
    for (const auto& c : cases) {
        std::string text = "unset";
        HRESULT after = E_FAIL;
        std::thread worker([&] {
            if (c.pre_initialise) {
                ASSERT_EQ(CoInitializeEx(nullptr, c.model), S_OK);
            }
            text = wmiQueryString("SELECT SerialNumber FROM Win32_BIOS", "SerialNumber");
            if (c.pre_initialise) CoUninitialize();
            // Fully uninitialised again only when the query balanced its own calls.
            after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            if (SUCCEEDED(after)) CoUninitialize();
        });
        worker.join();
        EXPECT_EQ(text, "") << c.name;
        EXPECT_EQ(after, S_OK) << c.name;
    }
}

TEST(WmiQuery, MalformedQueryAndUnknownPropertyGiveEmptyText) {
    std::string malformed = "unset", unknown = "unset", none = "unset";
    std::thread worker([&] {
        malformed = wmiQueryString("SELEKT nothing FRM", "SerialNumber");
        unknown = wmiQueryString("SELECT * FROM Win32_NoSuchClass", "SerialNumber");
        none = wmiQueryString("SELECT * FROM Win32_Processor WHERE DeviceID = 'none'", "ProcessorId");
    });
    worker.join();
    EXPECT_EQ(malformed, "");
    EXPECT_EQ(unknown, "");
    EXPECT_EQ(none, "");
}

}  // namespace
}  // namespace tavorn
