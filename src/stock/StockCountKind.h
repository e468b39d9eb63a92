#pragma once

struct DocumentKind;

// Stock counts ("PD"): counted against book quantities, no partner, no money.
DocumentKind stockCountKind();
