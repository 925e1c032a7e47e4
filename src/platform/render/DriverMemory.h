#pragma once
// Resident memory of the GL driver that the game can give back.
//
// Software GL drivers compile shaders with a large code generator library that they link. Loading
// it and compiling a shader map tens of megabytes of its machine code into the process (on kernels
// that cache files in large folios, one touched page maps the folio around it), and that code stays
// counted in the process's resident set although it runs again only when the driver compiles
// another shader. The pages are clean copies of the library file: dropping them from the process
// loses nothing, and a later compile maps back what it runs, from the page cache.
#include <cstddef>

namespace engine
{
// Unmaps the resident machine code of the shader compiler library, if the driver loaded one, and
// answers the bytes of code it covered (0 where nothing applies: no such library, or a platform
// without it). Only executable, read-only segments of a library without text relocations are
// touched, so no page the process changed is dropped. A debugger's breakpoint inside that library
// would be, and measurements want the old figure: with GAME_KEEP_DRIVER_CODE=1 in the environment
// nothing is given back.
std::size_t ReleaseShaderCompilerCode();
}  // namespace engine
