// Loading libcups on first use (see cups_lib.h for why it is not linked).
#include "print/cups_lib.h"

#include <dlfcn.h>

namespace win16::print {
namespace {

// Resolves one function into `slot`; false when the library does not have it.
template <typename F>
bool resolve(void* lib, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(lib, name));
  return slot != nullptr;
}

const CupsApi* load() {
  // The soname, never a path: the library comes from the system's own library directories.
  // RTLD_LOCAL keeps its symbols (and those of the TLS library it pulls in) out of the
  // program's global namespace.
  void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return nullptr;
  static CupsApi api{};
  bool ok = resolve(lib, "cupsGetDests2", api.GetDests2) &&
            resolve(lib, "cupsFreeDests", api.FreeDests) &&
            resolve(lib, "cupsGetNamedDest", api.GetNamedDest) &&
            resolve(lib, "cupsCopyDestInfo", api.CopyDestInfo) &&
            resolve(lib, "cupsFreeDestInfo", api.FreeDestInfo) &&
            resolve(lib, "cupsGetDestMediaDefault", api.GetDestMediaDefault) &&
            resolve(lib, "cupsGetOption", api.GetOption) &&
            resolve(lib, "cupsLastErrorString", api.LastErrorString) &&
            resolve(lib, "cupsCreateDestJob", api.CreateDestJob) &&
            resolve(lib, "cupsStartDestDocument", api.StartDestDocument) &&
            resolve(lib, "cupsWriteRequestData", api.WriteRequestData) &&
            resolve(lib, "cupsFinishDestDocument", api.FinishDestDocument) &&
            resolve(lib, "cupsCancelDestJob", api.CancelDestJob);
  if (!ok) {
    dlclose(lib);
    return nullptr;
  }
  return &api;
}

}  // namespace

const CupsApi* cups() {
  // A function-local static: loaded once, and safe should two threads print at once.
  static const CupsApi* api = load();
  return api;
}

}  // namespace win16::print
