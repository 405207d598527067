// Between the searchreg-host launcher and the host program proper, a module
// the launcher loads for a run: the program's main, exported under the name
// below. C, for the launcher.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) int SearchregHostMain(int argc, char** argv);
typedef int (*SearchregHostMainProc)(int argc, char** argv);
static const char searchregHostMainName[] = "SearchregHostMain";

#ifdef __cplusplus
}
#endif
