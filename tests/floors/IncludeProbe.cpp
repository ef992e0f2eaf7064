// tests/floors/IncludeProbe.cpp: one include, named by the build, compiled against the include
// path of one floor: it compiles where the floor may reach the header and fails where it may not.
#include SKRIB_PROBE_HEADER
