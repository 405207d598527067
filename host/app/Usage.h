// What the host program says of itself. The launcher answers a first
// --help or --version with these before the program is loaded; the program
// answers them anywhere else among its options. C, for the launcher.
#pragma once

// Holds the help and version texts as plain C strings, ready to be written out unchanged.
// HostMain.cpp prints them with fputs, which adds no newline, so each text ends with its own.
// Being static, the arrays can be included from several source files without clashing, each
// getting its own copy. Nothing ties the help to the code: a change to the option table or
// defaults in HostOptions.cpp, or to the exit statuses in HostMain.cpp, must be repeated here by
// hand. The signal rule, for instance, mirrors Report, where signal 15 gives 128 + 15 = 143.
static const char usageText[] =
    "Usage: searchreg-host [OPTION]...\n"
    "Plays the authoring application: loads the search-site registration plug-in\n"
    "and runs it for one site.\n"
    "\n"
    "  --template DIR        template folder (default: the bundled sample site)\n"
    "  --output DIR          output folder, created when missing (default: ./searchreg-site)\n"
    "  --url TEXT            the site's URL\n"
    "  --alternate-url TEXT  the URL used when --url is empty\n"
    "  --comment TEXT        the site's comment\n"
    "  --no-site             run without a site object\n"
    "  --plugin FILE         the plug-in module (default: the one installed with the\n"
    "                        program, ../lib/searchreg/searchreg.so from its folder)\n"
    "  --registry FILE       where remembered values are kept\n"
    "                        (default: $XDG_CONFIG_HOME/searchreg/registry.sqlite3)\n"
    "  --codepage NAME       ANSI code page of definition files and of pages that\n"
    "                        declare no charset, an iconv name such as CP932\n"
    "                        (default: the locale's)\n"
    "  --open-with PROGRAM   program that opens the start page, run with its path\n"
    "                        (default: xdg-open when installed; empty: print the path)\n"
    "  --ui gui|tty|script   front end of the dialog: gui shows it as a window\n"
    "                        (default: gui when a display is set and the gui front\n"
    "                        end is installed, else tty on a terminal, else script;\n"
    "                        script when --script is given or the input is a file\n"
    "                        or a pipe)\n"
    "  --script FILE         actions for the script front end (default: standard input)\n"
    "  --verbose             tell on standard error why definition files were passed\n"
    "                        over, what the parser complained of, and what loaded\n"
    "  --check               check every definition file of the template folder and\n"
    "                        print FILE:LINE:COLUMN: error|warning: TEXT lines and a\n"
    "                        summary; no dialog, nothing published. For example:\n"
    "                          mysites/data/a.xml:10:56: error: hiden is not an\n"
    "                          attribute of <param> and is passed over; did you\n"
    "                          mean hidden?\n"
    "  --help                show this help and exit\n"
    "  --version             show the version and exit\n"
    "\n"
    "Exit status: 0 after a run, 1 when the host fails, 2 for bad usage or a\n"
    "script line that cannot be carried out, 128 + N when signal N ended the run.\n"
    "With --check: 0 without errors, 1 with one.\n";

// SEARCHREG_VERSION must be defined as a quoted string before this line, because the compiler
// joins it to the literals on either side. Defined as "1.2", it would give "searchreg-host 1.2"
// and a newline; undefined or unquoted, it stops the build of whatever includes this header.
static const char versionText[] = "searchreg-host " SEARCHREG_VERSION "\n";
