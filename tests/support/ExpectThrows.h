// The class library throws exceptions as pointers; these assertions catch
// them by their class and free them.
#pragma once

#include <gtest/gtest.h>

#include <afx.h>

// Runs the statement once. The catch also takes classes derived from ExceptionClass, since their
// pointers convert to it; any other exception passes on to the caller. Delete() is how MFC
// exceptions are freed, and do/while (0) makes the macro a single statement, usable in an unbraced
// if.
#define EXPECT_THROWS_MFC(statement, ExceptionClass)                         \
  do {                                                                       \
    bool caught = false;                                                     \
    try {                                                                    \
      statement;                                                             \
    } catch (ExceptionClass * e) {                                           \
      caught = true;                                                         \
      e->Delete();                                                           \
    }                                                                        \
    EXPECT_TRUE(caught) << #statement " did not throw " #ExceptionClass "*"; \
  } while (0)
