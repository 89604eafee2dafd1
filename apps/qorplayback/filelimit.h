#pragma once

// How many more files the process may open before it reaches its limit on
// open files (RLIMIT_NOFILE): the limit less the descriptors in use. A large
// number where that cannot be told.
int spareFileDescriptors();
