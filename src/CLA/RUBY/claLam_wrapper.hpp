#pragma once

#include <ruby.h>

// Registers every instance method and module function of the laminate class.
void defineClaLamMethods(VALUE cClaLam);
