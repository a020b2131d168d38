// libcups, loaded when printing is first used. The program starts without it: libcups
// brings TLS, Kerberos and service discovery with it (some eighteen libraries and about a
// megabyte of memory), which a hex editor that is never asked to print does not need.
// The cups headers still give the types; the functions come through dlsym.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cups/cups.h>

namespace win16::print {

// The functions of libcups the layer calls, resolved from the one loaded copy.
struct CupsApi {
  decltype(&::cupsGetDests2) GetDests2;
  decltype(&::cupsFreeDests) FreeDests;
  decltype(&::cupsGetNamedDest) GetNamedDest;
  decltype(&::cupsCopyDestInfo) CopyDestInfo;
  decltype(&::cupsFreeDestInfo) FreeDestInfo;
  decltype(&::cupsGetDestMediaDefault) GetDestMediaDefault;
  decltype(&::cupsGetOption) GetOption;
  decltype(&::cupsLastErrorString) LastErrorString;
  decltype(&::cupsCreateDestJob) CreateDestJob;
  decltype(&::cupsStartDestDocument) StartDestDocument;
  decltype(&::cupsWriteRequestData) WriteRequestData;
  decltype(&::cupsFinishDestDocument) FinishDestDocument;
  decltype(&::cupsCancelDestJob) CancelDestJob;
};

// libcups, loaded on the first call; null when it is not installed or lacks one of the
// functions, in which case printing offers only the PDF file printer, as it does when no
// CUPS server answers. The library stays loaded for the rest of the process.
const CupsApi* cups();

// Why cups() is null, for the messages of a print job that needed a CUPS printer.
inline constexpr const char* kNoCups = "The printing system (libcups) is not installed.";

}  // namespace win16::print
