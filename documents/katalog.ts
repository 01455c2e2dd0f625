// Catalogue loader: the only importer of the generated template lists (and through them of data/vorlagen/).
import { DATA_DOCS_BASIS, DATA_DOCS_EXTRA, VORLAGEN_UNVOLLSTAENDIG } from './katalog.gen';
import { assembleDocs, type DocVorlage } from './vorlagen';

export { DATA_DOCS_BASIS, DATA_DOCS_EXTRA, VORLAGEN_UNVOLLSTAENDIG };

/** The assembled template catalogue of this edition. */
export const DATA_DOCS: readonly DocVorlage[] = assembleDocs(DATA_DOCS_BASIS, DATA_DOCS_EXTRA);
