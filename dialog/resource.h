/* Numbers of the settings dialog's resources, shared by its script and code. */
#define IDD_SEARCHREGIST 11800
#define IDS_NOT_ENTERED 11800
#define IDS_COLUMN_FIELD 11801
#define IDS_COLUMN_VALUE 11803
#define IDC_FIELD_LIST 24016
#define IDC_VALUE_EDIT 24017
#define IDC_CHOICE1 24022
#define IDC_CHOICE2 24023
#define IDC_PROMPT 24024
