// Reading the definition files into sites.
#include "stdafx.h"

#include "VlySearchRegist.h"

int CVlySearchRegist::loadDefinitions() { return 0; }
