/*
 * Defines the list control's constructor and destructor, which add nothing to what its bases and
 * members do.
 */
#include <VlyAccListCtrl.h>

CVlyAccListCtrl::CVlyAccListCtrl() = default;

CVlyAccListCtrl::~CVlyAccListCtrl() = default;
