#include "claLam_wrapper.hpp"

void defineClaLamMethods(VALUE cClaLam) {
    (void)cClaLam;
}
