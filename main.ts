// Composition root of the page: each feature registers its views, actions and hooks,
// then the shell boots. No logic lives here.
import { installBeispiele } from './core/beispiele';
import { boot } from './core/boot';
import { replaceState, createInitialState } from './core/state';
import { setDatumsformat } from './core/datum';
import { register as registerMasterdata } from './masterdata';
import { register as registerRequirements, datumsformatIso, setReqVerweise, vdsSchichtZeigen } from './requirements';
import { register as registerRegisters, fristJumpToRegister, regMetaStatusPeek } from './registers';
import {
  register as registerDocuments,
  docByFile,
  docMetaStatusPeek,
  openDocView,
  resolveReqDoc,
  setDocVdsSchicht,
} from './documents';

// Every view shows dates in the edition's one format.
setDatumsformat(datumsformatIso());
installBeispiele();
registerMasterdata();
registerRequirements();
registerRegisters();
registerDocuments();
// Links between features that would otherwise import each other in a circle: the requirement cards
// open documents and registers; the documents feature reads the guideline-layer switch.
setReqVerweise({ docByFile, docMetaStatusPeek, openDocView, regMetaStatusPeek, fristJumpToRegister, resolveReqDoc });
setDocVdsSchicht(() => vdsSchichtZeigen());
// The initial state is built after every feature added its defaults.
replaceState(createInitialState());
void boot();
