// Makes one system call of a run misbehave, as SIGNFOUND_FAULT says (see
// fault_table.cpp), by replacing the entries of the table of system calls.
#pragma once

// Returns false when SIGNFOUND_FAULT is set but cannot be read.
bool installFaultFromEnvironment();
