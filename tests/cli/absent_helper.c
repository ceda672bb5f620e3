/* A library that needs_absent_library_plugin imports, built where no loader looks for it. */
void absent_helper(void);
void absent_helper(void) {}
