#pragma once
// Fixed texts of the machine facts: the WMI scripting names and the queries.

namespace tavorn::machine_facts_texts {

inline constexpr wchar_t kLocatorProgId[] = L"WbemScripting.SWbemLocator";
inline constexpr wchar_t kConnectMethod[] = L"ConnectServer";
inline constexpr wchar_t kQueryMethod[] = L"ExecQuery";
inline constexpr wchar_t kItemIndexMethod[] = L"ItemIndex";

inline constexpr char kBiosQuery[] = "SELECT SerialNumber FROM Win32_BIOS";
inline constexpr char kBaseboardQuery[] = "SELECT SerialNumber FROM Win32_BaseBoard";
inline constexpr char kDiskQuery[] = "SELECT SerialNumber FROM Win32_DiskDrive";
inline constexpr char kProcessorQuery[] = "SELECT ProcessorId FROM Win32_Processor";
inline constexpr char kSerialNumberProperty[] = "SerialNumber";
inline constexpr char kProcessorIdProperty[] = "ProcessorId";

// Host name of the client-information header when the computer's name cannot be read.
inline constexpr char kUnknownHostName[] = "PC";

}  // namespace tavorn::machine_facts_texts
