// The source the test executables' shared precompiled header is built with; it holds nothing.
