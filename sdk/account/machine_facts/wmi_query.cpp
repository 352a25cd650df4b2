#include "sdk/account/machine_facts/wmi_query.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>


#include "sdk/account/machine_facts/machine_facts_format.h"
#include "sdk/account/machine_facts/machine_facts_texts.h"
#include "sdk/common/model/com_ref.h"
#include "sdk/common/model/wide_text.h"

namespace tavorn {
namespace {

namespace texts = machine_facts_texts;

// COM for this thread, single-threaded apartment; only a fresh S_OK counts.
class ComApartment {
public:
    ComApartment() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        // S_FALSE took a reference on the apartment that was already there too.
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool fresh() const { return hr_ == S_OK; }

private:
    HRESULT hr_;
};

// Looks `name` up on `target` and invokes it with `args` (in call order).
bool InvokeByName(IDispatch* target, const wchar_t* name, WORD flags, VARIANT* args, UINT arg_count,
                  Variant& result) {
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    if (FAILED(target->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
    // Automation takes the arguments last first.
    VARIANT reversed[2];
    for (UINT i = 0; i < arg_count; ++i) reversed[i] = args[arg_count - 1 - i];
    DISPPARAMS params{arg_count ? reversed : nullptr, nullptr, arg_count, 0};
    return SUCCEEDED(target->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.get(),
                                    nullptr, nullptr));
}

// A method that must answer with an automation object.
ComRef<IDispatch> CallForObject(IDispatch* target, const wchar_t* method, VARIANT* args, UINT arg_count) {
    Variant result;
    if (!InvokeByName(target, method, DISPATCH_METHOD, args, arg_count, result)) return {};
    return result.TakeDispatch();
}

}  // namespace

std::string WmiValueText(const VARIANT& value) {
    if (value.vt != VT_BSTR || !value.bstrVal) return {};
    return TrimWhiteSpace(Narrow(std::wstring_view(value.bstrVal, SysStringLen(value.bstrVal))));
}

std::string wmiQueryString(std::string_view query, std::string_view property) {
    // Every object below lives on this thread only and is released, in reverse
    // order of creation, before the apartment is left.
    ComApartment apartment;
    if (!apartment.fresh()) return {};

    CLSID locator_class{};
    if (FAILED(CLSIDFromProgID(texts::kLocatorProgId, &locator_class))) return {};
    ComRef<IUnknown> locator_unknown;
    if (FAILED(CoCreateInstance(locator_class, nullptr, CLSCTX_SERVER, IID_IUnknown,
                                locator_unknown.put_void())))
        return {};
    ComRef<IDispatch> locator;
    if (FAILED(locator_unknown->QueryInterface(IID_IDispatch, locator.put_void())) || !locator) return {};

    // No arguments: the local computer, its default namespace, our own identity.
    ComRef<IDispatch> services = CallForObject(locator.get(), texts::kConnectMethod, nullptr, 0);
    if (!services) return {};

    Bstr query_text(Widen(query));
    if (!query_text.get()) return {};
    VARIANT query_arg;
    VariantInit(&query_arg);
    query_arg.vt = VT_BSTR;
    query_arg.bstrVal = query_text.get();
    ComRef<IDispatch> result_set = CallForObject(services.get(), texts::kQueryMethod, &query_arg, 1);
    if (!result_set) return {};

    VARIANT index_arg;
    VariantInit(&index_arg);
    index_arg.vt = VT_I4;
    index_arg.lVal = 0;
    ComRef<IDispatch> first = CallForObject(result_set.get(), texts::kItemIndexMethod, &index_arg, 1);
    if (!first) return {};

    std::wstring property_name = Widen(property);
    Variant value;
    if (!InvokeByName(first.get(), property_name.c_str(), DISPATCH_PROPERTYGET, nullptr, 0, value)) return {};
    return WmiValueText(value.value());
}

}  // namespace tavorn
