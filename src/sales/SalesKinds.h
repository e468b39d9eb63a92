#pragma once

struct DocumentKind;

// Sales ("XS") and sales returns ("XT").
DocumentKind saleKind();
DocumentKind salesReturnKind();
