// Composition root of the page: each feature registers its views, actions and hooks,
// then the shell boots. No logic lives here.
import { boot } from './core/boot';
import { replaceState, createInitialState } from './core/state';
import { register as registerMasterdata } from './masterdata';
import { register as registerRequirements, setReqVerweise, vdsSchichtZeigen } from './requirements';
import { register as registerRegisters, fristJumpToRegister, regMetaStatusPeek } from './registers';
import {
  register as registerDocuments,
  docByFile,
  docMetaStatusPeek,
  openDocView,
  resolveReqDoc,
  setDocVdsSchicht,
} from './documents';
import { register as registerRisk } from './risk';

registerMasterdata();
registerRequirements();
registerRegisters();
registerDocuments();
registerRisk();
// Links between features that would otherwise import each other in a circle: the requirement cards
// open documents and registers; the documents feature reads the guideline-layer switch.
setReqVerweise({ docByFile, docMetaStatusPeek, openDocView, regMetaStatusPeek, fristJumpToRegister, resolveReqDoc });
setDocVdsSchicht(() => vdsSchichtZeigen());
// The initial state is built after every feature added its defaults.
replaceState(createInitialState());
void boot();
