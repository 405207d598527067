/* Numbers of the test dialog's resources, shared by its script and code. */
#define IDD_TEST 200
#define IDD_MISSING 201
#define IDD_ASTRAL 202
#define IDC_TEST_LIST 1000
#define IDC_TEST_PROMPT 1001
#define IDC_TEST_NAME 1002
#define IDC_TEST_YES 1003
#define IDC_TEST_NO 1004
#define IDC_TEST_HIDDEN 1005
#define IDC_TEST_DISABLED 1006
#define IDS_TEST_FIRST 200
#define IDS_TEST_ASTRAL 230
#define IDS_TEST_BLOCK_END 207
#define IDS_TEST_NEXT_BLOCK 208
