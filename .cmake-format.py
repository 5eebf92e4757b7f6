# The layout of the CMake files, kept by `make format` and checked by the source_format test.
with section("parse"):
    # The commands of CMake's modules that cmake-format does not know, with their keywords.
    additional_commands = {
        "gtest_discover_tests": {
            "pargs": 1,
            "kwargs": {
                "EXTRA_ARGS": "*",
                "WORKING_DIRECTORY": 1,
                "TEST_PREFIX": 1,
                "TEST_SUFFIX": 1,
                "TEST_FILTER": 1,
                "TEST_LIST": 1,
                "DISCOVERY_TIMEOUT": 1,
                "DISCOVERY_MODE": 1,
                "XML_OUTPUT_DIR": 1,
                "PROPERTIES": "*",
            },
        },
        "pkg_check_modules": {
            "pargs": "1+",
            "flags": ["REQUIRED", "QUIET", "NO_CMAKE_PATH", "NO_CMAKE_ENVIRONMENT_PATH",
                      "IMPORTED_TARGET", "GLOBAL"],
        },
    }

with section("format"):
    line_width = 100
    tab_size = 2
    # Short calls with PUBLIC and PRIVATE parts stay on one line.
    max_subgroups_hwrap = 3
    dangle_parens = False
    command_case = "lower"
    keyword_case = "upper"

with section("markup"):
    # Comments are prose: reflowing them would join lines broken on purpose.
    enable_markup = False
